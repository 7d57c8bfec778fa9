#pragma once
// The explanation of the presented question, shown over the question area.
#include "pool/pool_layer.h"
#include "pool/text_record.h"

namespace praxo {

// Shows explanation `explanationNumber` of the presented question in rows 2 to 21,
// column 3, in the colours that are current, then waits for a key (left in lastKey).
// The lines replace p.pool.textLines. A missing ".edb" file or a number outside the
// explanation index shows 20 blank lines; nothing is created.
void showExplanation(PoolLayer& p);

// Explanation `explanationNumber` read and cut into its lines, for a screen of its own;
// 20 blank lines where showExplanation shows them. A line too long is marked, not stopped at.
CutRecord explanationLines(PoolLayer& p, int explanationNumber);

}  // namespace praxo
