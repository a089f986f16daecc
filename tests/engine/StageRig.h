// Runs one stage of a voicing on a cell record, as the scalar frame does,
// with the channels apart.
#pragma once

#include <cstdint>

#include "engine/EchoFrame.h"
#include "engine/lanes/ScalarPair.h"
#include "engine/voicings/CellState.h"
#include "engine/voicings/Voicing.h"

namespace vok::test {

// Step 3: the two lines read where the voicing's positions say.
template <class Voicing>
void readStage(CellState& cell, CallContext& context, float P, int32_t frame, float& J, float& Dr) {
    const ScalarPair at = Voicing::template positions<ScalarPair>(cell, context, P, frame);
    const ScalarPair delayed = readLines(cell, at);
    J = delayed.left;
    Dr = delayed.right;
}

// Step 4, with the filters' states kept in the record.
template <class Voicing>
void wetStage(CellState& cell, CallContext& context, float J, float Dr, float& wetL, float& wetR) {
    StereoFilters<ScalarPair> filters(cell);
    const ScalarPair wet = Voicing::wet(cell, filters, context, ScalarPair{J, Dr});
    filters.keepIn(cell);
    wetL = wet.left;
    wetR = wet.right;
}

}  // namespace vok::test
