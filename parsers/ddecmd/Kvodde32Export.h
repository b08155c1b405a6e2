// KVODDE32_EXPORT marks what KVODDE32 exports; everything else is hidden.
// Its classes live in an inline namespace: the SQL object model library
// exports classes of the same names, and both may be loaded in one process.
#pragma once

#define KVODDE32_EXPORT __attribute__((visibility("default")))
#define KVODDE32_BEGIN inline namespace kvodde32 {
#define KVODDE32_END }
