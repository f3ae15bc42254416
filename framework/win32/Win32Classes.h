#pragma once

// The window classes of the backend: one per kind of window it makes itself. Their
// procedure is the system's default; each window's handle takes its messages over.
struct Win32Classes {
    static constexpr const char* Form = "DioForm";
    static constexpr const char* Panel = "DioPanel";
    static constexpr const char* Messages = "DioMessages";

    // Registers them for the program (once).
    static void Register();
};
