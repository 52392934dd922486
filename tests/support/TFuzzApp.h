#pragma once

#include <QtGlobal>

class QMessageLogContext;
class QString;

// The application object of a fuzz target that needs one, made once in
// LLVMFuzzerInitialize: offscreen unless a platform is set, the toolkit
// given the program name only (the fuzzer's own flags stay its own), the
// program's resources in. Never destroyed: the fuzzer ends the process
// while windows still live.
void fuzzApplication(const char *name, bool widgets);

// A Qt message handler that aborts on every warning of the program and of
// the toolkit it drives. The offscreen platform plugin's notes and the font
// database's (a script the installed fonts cannot shape) depend on the
// machine, not on the input: they are only printed.
void fuzzWarningsFatal(QtMsgType type, const QMessageLogContext &ctx, const QString &msg);

// A broken invariant of a fuzz body: prints "<body>: <what>" and aborts.
[[noreturn]] void fuzzFail(const char *body, const char *what);
void fuzzCheck(bool ok, const char *body, const char *what);
