#pragma once
// The three shared libraries of the roughness kit, loaded with dlopen from the program's folder when
// a routine first needs them. The program starts and runs without them: a module or export that is
// missing is logged under "roughness:module:not:found" (level error) and the routine that needed it
// reports failure. A module that did not load is tried again, and logged again, at its next use.
// Loaded modules stay loaded until the process ends.
#include <string>

namespace calc {

enum class RoughnessModule { kIso16610, kIso13565, kIso4287 };

// The module's file name beside the program ("libiso16610.so", ...).
const char* RoughnessModuleFileName(RoughnessModule module);

// The folder the modules are loaded from; empty (the default) is the program's own folder. Tests
// point it at a build folder, an empty folder or fake modules. Changing it forgets the modules bound
// so far, so the next use loads from the new folder.
void SetRoughnessModuleFolder(const std::string& folder);

// The module's handle, loading it on first use; null, with one log line, when it cannot be loaded.
void* LoadRoughnessModule(RoughnessModule module);

// The named export of the module, loading the module first. Null, with one log line naming the
// module's file (and the export, when the module itself loaded), when either is missing.
void* BindRoughnessExport(RoughnessModule module, const char* exportName);

// The three modules by name; true when the module is (now) loaded.
bool LoadIso16610Module();
bool LoadIso13565Module();
bool LoadIso4287Module();

}  // namespace calc
