// The only symbols the shared library exports. Everything else is built with
// hidden visibility; no C++ exception crosses this boundary.
#include "Exports.h"

#include "Library.h"

#define SUPRIMENTOS_EXPORT __attribute__((visibility("default")))

using namespace korva::module;

extern "C" {

SUPRIMENTOS_EXPORT int DBSync(void*, pg_conn* handle, void*) {
    return fronteira::DBSync(handle);
}

SUPRIMENTOS_EXPORT void executa_material(void*, bool modal) {
    fronteira::executa_material(modal);
}

SUPRIMENTOS_EXPORT void LibExit(void) {
    fronteira::LibExit();
}

SUPRIMENTOS_EXPORT const char* UltimoErro(void) {
    return fronteira::UltimoErro();
}

} // extern "C"

// Library load: the shared objects are created now when the host already has
// its application object.
__attribute__((constructor)) static void aoCarregarModulo() {
    fronteira::carrega();
}
