/* A plug-in for qemu-user that counts the guest instructions a program
 * executes, for bench/instructions.sh. Each translated block gets a counter of
 * its own that the generated code increments inline, so counting costs about
 * one host instruction per block run: seconds of emulated audio stay cheap to
 * count (qemu's execution log costs a second per million instructions).
 *
 * At exit it prints "instructions N" to standard error and, given
 * "profile=FILE", writes one line per executed instruction address to FILE:
 * the address and how many times it ran (summed over the translations of the
 * address), for bench/profile.sh.
 *
 * The few declarations below are those of qemu's plug-in interface, version 1
 * (qemu 7.2 on Debian 12), which Debian ships no header for. */
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

typedef uint64_t qemu_plugin_id_t;
struct qemu_plugin_tb;
typedef struct qemu_info_t qemu_info_t;
enum qemu_plugin_op { QEMU_PLUGIN_INLINE_ADD_U64 };
typedef void (*tb_trans_cb)(qemu_plugin_id_t id, struct qemu_plugin_tb* tb);
typedef void (*udata_cb)(qemu_plugin_id_t id, void* userdata);

void qemu_plugin_register_vcpu_tb_trans_cb(qemu_plugin_id_t id, tb_trans_cb cb);
void qemu_plugin_register_vcpu_tb_exec_inline(struct qemu_plugin_tb* tb, enum qemu_plugin_op op,
                                              void* ptr, uint64_t imm);
void qemu_plugin_register_atexit_cb(qemu_plugin_id_t id, udata_cb cb, void* userdata);
size_t qemu_plugin_tb_n_insns(const struct qemu_plugin_tb* tb);
struct qemu_plugin_insn* qemu_plugin_tb_get_insn(const struct qemu_plugin_tb* tb, size_t index);
uint64_t qemu_plugin_insn_vaddr(const struct qemu_plugin_insn* insn);

__attribute__((visibility("default"))) int qemu_plugin_version = 1;

/* Blocks in chunks that never move, so the generated code's pointers stay valid. */
struct block {
    uint64_t insns;
    uint64_t runs;
    uint64_t* addresses; /* the instructions' addresses, when profiling */
};
enum { kChunk = 4096 };
struct chunk {
    struct chunk* next;
    int used;
    struct block blocks[kChunk];
};

static struct chunk* chunks;
static char* profilePath;

static void translated(qemu_plugin_id_t id, struct qemu_plugin_tb* tb) {
    (void)id;
    if (!chunks || chunks->used == kChunk) {
        struct chunk* c = calloc(1, sizeof *c);
        if (!c) abort();
        c->next = chunks;
        chunks = c;
    }
    struct block* b = &chunks->blocks[chunks->used++];
    b->insns = qemu_plugin_tb_n_insns(tb);
    if (profilePath) {
        b->addresses = malloc(b->insns * sizeof *b->addresses);
        if (!b->addresses) abort();
        for (size_t i = 0; i < b->insns; ++i)
            b->addresses[i] = qemu_plugin_insn_vaddr(qemu_plugin_tb_get_insn(tb, i));
    }
    qemu_plugin_register_vcpu_tb_exec_inline(tb, QEMU_PLUGIN_INLINE_ADD_U64, &b->runs, 1);
}

static void finished(qemu_plugin_id_t id, void* userdata) {
    (void)id;
    (void)userdata;
    FILE* profile = profilePath ? fopen(profilePath, "w") : NULL;
    uint64_t total = 0;
    for (const struct chunk* c = chunks; c; c = c->next) {
        for (int i = 0; i < c->used; ++i) {
            const struct block* b = &c->blocks[i];
            total += b->insns * b->runs;
            if (profile && b->runs) {
                for (uint64_t k = 0; k < b->insns; ++k)
                    fprintf(profile, "%llx %llu\n", (unsigned long long)b->addresses[k],
                            (unsigned long long)b->runs);
            }
        }
    }
    if (profile) fclose(profile);
    fprintf(stderr, "instructions %llu\n", (unsigned long long)total);
}

__attribute__((visibility("default"))) int qemu_plugin_install(qemu_plugin_id_t id,
                                                               const qemu_info_t* info, int argc,
                                                               char** argv) {
    (void)info;
    for (int i = 0; i < argc; ++i) {
        if (strncmp(argv[i], "profile=", 8) == 0) profilePath = argv[i] + 8;
    }
    qemu_plugin_register_vcpu_tb_trans_cb(id, translated);
    qemu_plugin_register_atexit_cb(id, finished, NULL);
    return 0;
}
