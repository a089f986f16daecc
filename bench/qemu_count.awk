# Counts the guest instructions that qemu executed, from a log of "-d in_asm,exec,nochain":
# in_asm lists each translated block's instructions under its start address, exec names the
# start address of every block as it runs.
function key(hex) { sub(/^0x/, "", hex); sub(/^0+/, "", hex); return hex }
/^IN:/ { inblock = 1; start = ""; count = 0; next }
inblock && /^0x[0-9a-f]+:/ {
    if (start == "") start = key(substr($1, 1, length($1) - 1))
    count++
    next
}
inblock { if (start != "") size[start] = count; inblock = 0 }
/^Trace/ {
    split($4, f, "/")
    total += size[key(f[2])]
}
END { printf "%.0f\n", total }
