// krtio: the card's inputs and outputs from the command line, for scripts. It binds the
// driver library at run time, so it starts (and says so) without it.
#include "krtio/Commands.h"
#include "krtio/Failure.h"
#include "krtio/Help.h"
#include "krtio/Names.h"
#include "krtio/Request.h"
#include "krtio/System.h"

#include <cstdio>
#include <exception>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    PrepareStandardStreams();
    try {
        Request r = ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
        if (r.Help) {
            std::fputs((r.Json ? HelpJson(r.Command) : HelpText(r.Command)).c_str(), stdout);
            return 0;
        }
        if (r.Version) {
            std::fputs(VersionText("krtio").c_str(), stdout);
            return 0;
        }
        // Names first: a name the file lacks is a usage error, found before any card is asked.
        if (r.CardGiven) {
            r.Names = LoadChannelNames(r.Card, r.NamesFile);
            ResolveChannelNames(r, r.Names);
        }
        if (r.Command == "list")
            ListCommand(r);
        else if (r.Command == "info")
            InfoCommand(r);
        else if (r.Command == "get")
            GetCommand(r);
        else if (r.Command == "set") {
            KeepRunningOnClosedPipe();
            SetCommand(r);
        } else if (r.Command == "watch")
            WatchCommand(r);
        else
            PulseCommand(r);
        // A full disk or a closed pipe: the results did not arrive, so it is no success;
        // except for set, whose outputs are switched all the same (a script must not retry).
        if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
            if (r.Command == "set") {
                std::fprintf(stderr,
                             "krtio: the outputs of card %d were switched, but the result could not be "
                             "written to standard output\n",
                             static_cast<int>(r.Card));
                return 0;
            }
            throw Failure(Failure::kRuntime, "cannot write the results to standard output");
        }
        return 0;
    } catch (const Failure& f) {
        std::fflush(stdout);
        std::fprintf(stderr, "krtio: %s\n", f.what());
        return f.ExitCode();
    } catch (const std::exception& e) {
        std::fflush(stdout);
        std::fprintf(stderr, "krtio: %s\n", e.what());
        return Failure::kRuntime;
    }
}
