#pragma once

// The three functions a host resolves by name (dlsym) after loading the library;
// the library exports nothing else. Call them on the thread of the host's
// QApplication, in this order: DBSync, Ex_F_EnderecamentoCaixa (any number of
// times), LibExit, then dlclose.
namespace Plugin {

// DBSync(ignored, hostConnectionName, ignored): hostConnectionName is the name
// (NUL-terminated UTF-8) under which the host registered its open QSqlDatabase
// with Qt SQL.
using DBSyncFunction = void (*)(void *, const char *, void *);
// Ex_F_EnderecamentoCaixa(ignored, modal): modal 0 shows the screen and returns;
// non-zero returns once the screen is closed.
using ExFEnderecamentoCaixaFunction = void (*)(void *, unsigned char);
// LibExit(): frees what the library created; the host's connection stays open.
using LibExitFunction = void (*)();

inline constexpr const char *kDBSync = "DBSync";
inline constexpr const char *kExFEnderecamentoCaixa = "Ex_F_EnderecamentoCaixa";
inline constexpr const char *kLibExit = "LibExit";

} // namespace Plugin
