#pragma once
// Marks a function as one of the kit's plain C exports; everything else stays hidden.
#define KIT_EXPORT extern "C" __attribute__((visibility("default")))
