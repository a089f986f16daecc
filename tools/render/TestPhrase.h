// The built-in input: two bars of plucked notes and a short vocal-like sweep, made in code so
// that a render needs no file.
#pragma once

#include <vector>

namespace vrender {

// Interleaved stereo at `rate`, timed to `tempo` (two bars of 4/4), peaking at -6 dBFS.
std::vector<float> synthesizeTestPhrase(int rate, double tempo);

}  // namespace vrender
