// The font configuration of a program with windows, loaded from its first moment.
#pragma once

namespace platform {

// Loads the font configuration (the system's font files and their caches) on a thread of
// its own while the program reads its settings and makes its window: the first text the
// window measures would otherwise wait for it. The toolkit's own load then finds it done.
// Call once the toolkit has started and the locale is set: the load reads the environment
// and the locale, which both change meanwhile. Does nothing while an earlier load runs.
void StartFontConfiguration();
// Waits for that load, when one runs; before the program ends.
void AwaitFontConfiguration();

}  // namespace platform
