#include "tests/support/TestEnvironment.h"

#include <windows.h>

#include <stdlib.h>
#include <stdexcept>

// Through the C runtime, whose copy of the environment getenv reads (in the driver
// library too); it passes the change on to the process's own.
void SetEnv(const std::string& name, const std::string& value) { _putenv_s(name.c_str(), value.c_str()); }
void UnsetEnv(const std::string& name) { _putenv_s(name.c_str(), ""); }

std::filesystem::path MakeTempDirectory(const std::string& prefix)
{
    static unsigned counter = 0;
    const std::filesystem::path base = std::filesystem::temp_directory_path();
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::filesystem::path dir =
            base / (prefix + "-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(++counter) + "-" +
                    std::to_string(GetTickCount64() % 100000));
        std::error_code error;
        if (std::filesystem::create_directory(dir, error))
            return dir;
    }
    throw std::runtime_error("cannot make a temporary directory in " + base.string());
}
