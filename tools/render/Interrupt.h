// The signals that end a render (SIGINT, SIGTERM, SIGHUP, SIGPIPE) end it at once, wherever it
// is: the handler removes the output's temporary file, says so and exits with 128 + the signal's
// number. A signal that was ignored when the tool started (nohup) stays ignored.
#pragma once

namespace vrender {

void watchInterrupts();

// The file a signal removes: the temporary output while it is being written; null for none.
// The text must stay valid until the next call.
void removeOnSignal(const char* path);

}  // namespace vrender
