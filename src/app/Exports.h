#pragma once

// The module's C interface, as the host resolves it with dlsym. Every call runs
// on the host's user-interface thread, DBSync first.
struct pg_conn;

#ifndef __cplusplus
#include <stdbool.h>
#endif

#ifdef __cplusplus
extern "C" {
#endif

// Attaches the host's open connection (the module never closes it) and takes
// this session's parameter rows. The first and third arguments are unused.
// Returns 0 on success; otherwise UltimoErro() tells why.
int DBSync(void* reservado1, struct pg_conn* handle, void* reservado2);

// Opens the main window, modally or not. The first argument is unused.
void executa_material(void* reservado, bool modal);

// Frees the module's shared objects and windows before the host unloads it.
void LibExit(void);

// The error of the last call that failed ("" after a successful one); valid
// until the next call into the module.
const char* UltimoErro(void);

typedef int (*DBSyncFunc)(void*, struct pg_conn*, void*);
typedef void (*ExecutaMaterialFunc)(void*, bool);
typedef void (*LibExitFunc)(void);
typedef const char* (*UltimoErroFunc)(void);

#ifdef __cplusplus
}
#endif
