// What a fault concerns and how the handling went: the file or port a
// fault names, the last fault, the diagnostic texts the dump shows. Every
// module writes these; the handler that reads them is core/recover_handler.
#include "core/recover.h"

#include "core/vars.h"

bool startupModeFaults = false;
RecoverState recover;

constexpr VarEntry kRecoverVars[] = {
    {"lastError", &recover.lastError},
    {"errorCount", &recover.errorCount},
    {"fileName", &recover.fileName},
};
void RegisterRecoverVars() { RegisterVars(kRecoverVars); }

void ResetRecover() {
  recover = RecoverState{};
  startupModeFaults = false;
}
