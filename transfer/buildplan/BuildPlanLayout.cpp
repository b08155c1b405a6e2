#include "BuildPlanLayout.h"

namespace {
// In the order of the step kinds: SQL load, file load, calc script, SQL
// dimension build, file dimension build, clear.
constexpr OperationLayout kLayouts[6] = {{1062, 223, 1044, 0},   {1063, 224, 1046, 225}, {1065, 226, 1107, 0},
                                         {1088, 220, 1044, 0},   {1089, 221, 1044, 222}, {1091, 219, 1045, 0}};
}  // namespace

const OperationLayout& LayoutOfOperation(int kind) { return kLayouts[kind >= 0 && kind < 6 ? kind : 2]; }
