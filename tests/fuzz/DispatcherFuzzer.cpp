// libFuzzer target for sequences of host calls on a fresh instance: the input is a
// list of operations (dispatcher calls with any opcode but effClose, parameter writes
// and reads, blocks of any length in any buffer layout, time records, sample rates,
// suspend and resume, program changes). Host buffers have exactly the size the VST
// limits give, so that AddressSanitizer sees any write beyond them. Every stored
// value must stay within 0..1 and every block must come out sound; the instance is
// closed at the end, so that LeakSanitizer sees what it kept.
#include <limits>
#include <vector>

#include "FuzzHost.h"

namespace {

using fuzz::ByteReader;

enum Operation : uint8_t {
    kDispatch,
    kSetParameter,
    kGetParameter,
    kProcess,
    kTimeRecord,
    kSampleRate,
    kMains,
    kProgram,
    kOperations
};

int32_t readIndex(ByteReader& in) {
    const uint8_t pick = in.u8();
    return pick == 0xFF ? in.raw<int32_t>() : static_cast<int32_t>(static_cast<int8_t>(pick));
}

intptr_t readValue(ByteReader& in) {
    const uint8_t pick = in.u8();
    return pick == 0xFF ? static_cast<intptr_t>(in.raw<int64_t>())
                        : static_cast<intptr_t>(static_cast<int8_t>(pick));
}

// Text output buffers hold exactly the VST limit plus the terminator.
size_t textBufferSize(int32_t opcode) {
    switch (opcode) {
        case effGetProgramName:
        case effGetProgramNameIndexed:
            return 25;
        case effGetParamLabel:
        case effGetParamDisplay:
        case effGetParamName:
            return 32;
        case effGetEffectName:
            return 33;
        case effGetVendorString:
        case effGetProductString:
            return 65;
        case effGetInputProperties:
        case effGetOutputProperties:
            return sizeof(VstPinProperties);
        case effGetParameterProperties:
            return sizeof(VstParameterProperties);
        default:
            return 0;
    }
}

void dispatch(AEffect* effect, ByteReader& in) {
    const uint8_t pick = in.u8();
    int32_t opcode = pick < 240 ? pick % 81 : in.raw<int32_t>();
    if (opcode == effClose) opcode = effOpen;
    const int32_t index = readIndex(in);
    intptr_t value = readValue(in);
    const float opt = in.raw<float>();
    const bool withPointer = in.u8() & 1;

    std::vector<uint8_t> buffer;
    void* chunkPointer = nullptr;
    std::vector<VstMidiEvent> midi;
    std::vector<uint8_t> events;
    void* ptr = nullptr;
    if (withPointer) {
        switch (opcode) {
            case effGetChunk:
                ptr = &chunkPointer;
                break;
            case effSetChunk:
            case effCanDo:
            case effString2Parameter: {
                size_t taken = 0;
                const uint8_t* bytes = in.take(in.raw<uint16_t>() % 1024, taken);
                buffer.assign(bytes, bytes + taken);
                if (opcode == effSetChunk) {
                    // The size the host announces never exceeds the bytes it hands over.
                    if (value > static_cast<intptr_t>(buffer.size()))
                        value = static_cast<intptr_t>(buffer.size());
                } else {
                    buffer.push_back(0);
                }
                ptr = buffer.empty() ? nullptr : buffer.data();
                break;
            }
            case effProcessEvents: {
                const int count = in.u8() % 40;
                midi.resize(static_cast<size_t>(count));
                events.resize(sizeof(VstEvents) + static_cast<size_t>(count) * sizeof(VstEvent*));
                VstEvents* list = reinterpret_cast<VstEvents*>(events.data());
                list->numEvents = count - static_cast<int>(in.u8() % 3);
                // The array runs past the two entries the record declares.
                VstEvent** slots = list->events;
                for (int e = 0; e < count; ++e) {
                    VstMidiEvent& event = midi[static_cast<size_t>(e)];
                    event = VstMidiEvent{};
                    event.type = in.u8() % 8;
                    event.byteSize = sizeof(VstMidiEvent);
                    event.deltaFrames = readIndex(in);
                    for (char& byte : event.midiData) byte = static_cast<char>(in.u8());
                    slots[e] = reinterpret_cast<VstEvent*>(&event);
                }
                ptr = events.data();
                break;
            }
            default: {
                const size_t size = textBufferSize(opcode);
                buffer.assign(size ? size : 256, 0);
                ptr = buffer.data();
                break;
            }
        }
    }
    // Sample rates that the dispatcher stores are kept low: each costs an allocation of its size.
    if (opcode == effSetSampleRate) return;
    effect->dispatcher(effect, opcode, index, value, ptr, opt);
}

void process(AEffect* effect, ByteReader& in) {
    const int32_t frames = static_cast<int32_t>(in.raw<uint16_t>() % 1100) - 40;
    const uint8_t layout = in.u8() % 3;  // separate, in place, both outputs into one buffer
    const size_t n = frames > 0 ? static_cast<size_t>(frames) : 1;
    std::vector<float> inL(n), inR(n), outL(n), outR(n);
    for (size_t i = 0; i < n; ++i) {
        inL[i] = static_cast<float>(static_cast<int8_t>(in.u8())) / 100.0f;
        inR[i] = -inL[i];
    }
    float* inputs[2] = {inL.data(), inR.data()};
    float* outputs[2] = {outL.data(), layout == 2 ? outL.data() : outR.data()};
    if (layout == 1) {
        outputs[0] = inL.data();
        outputs[1] = inR.data();
    }
    effect->processReplacing(effect, inputs, outputs, frames);
    if (frames <= 0) return;
    fuzz::requireSoundOutput(outputs[0], frames);
    fuzz::requireSoundOutput(outputs[1], frames);
}

void timeRecord(ByteReader& in) {
    VstTimeInfo& info = fuzz::timeInfo();
    info.tempo = in.raw<double>();
    info.ppqPos = in.raw<double>();
    info.samplePos = in.raw<double>();
    info.flags = in.raw<int32_t>();
    fuzz::timeAnswered() = in.u8() & 1;
}

void sampleRate(AEffect* effect, ByteReader& in) {
    static const float kRates[] = {8000.0f,
                                   11025.0f,
                                   16000.0f,
                                   7999.5f,
                                   0.0f,
                                   -8000.0f,
                                   std::numeric_limits<float>::quiet_NaN(),
                                   std::numeric_limits<float>::infinity(),
                                   1e9f,
                                   384000.5f};
    const uint8_t pick = in.u8();
    // Rates that fall back to 44.1 kHz are rarer: each preparation at it allocates 32 MiB.
    const float rate = kRates[pick < 200 ? pick % 3 : 3 + pick % 7];
    effect->dispatcher(effect, effSetSampleRate, 0, 0, nullptr, rate);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ByteReader in(data, size);
    fuzz::playAt120();
    AEffect* effect = VSTPluginMain(&fuzz::hostCallback);
    if (!effect) __builtin_trap();
    effect->dispatcher(effect, effSetSampleRate, 0, 0, nullptr, 8000.0f);
    for (int steps = 0; !in.empty() && steps < 512; ++steps) {
        switch (in.u8() % kOperations) {
            case kDispatch:
                dispatch(effect, in);
                break;
            case kSetParameter: {
                const int32_t index = readIndex(in);
                effect->setParameter(effect, index, in.raw<float>());
                break;
            }
            case kGetParameter: {
                const float value = effect->getParameter(effect, readIndex(in));
                if (!std::isfinite(value)) __builtin_trap();
                break;
            }
            case kProcess:
                process(effect, in);
                break;
            case kTimeRecord:
                timeRecord(in);
                break;
            case kSampleRate:
                sampleRate(effect, in);
                break;
            case kMains:
                effect->dispatcher(effect, effMainsChanged, 0, in.u8() & 1, nullptr, 0.0f);
                break;
            case kProgram:
                effect->dispatcher(effect, effSetProgram, 0, readValue(in), nullptr, 0.0f);
                break;
        }
        fuzz::requireValuesInRange(effect);
    }
    effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f);
    return 0;
}
