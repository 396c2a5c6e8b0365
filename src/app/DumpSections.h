#pragma once

namespace app {

// The subsystem parts of the state dump: "settings", "prefs", "canvas".
class DumpSections {
public:
    static void Register();
};

}  // namespace app
