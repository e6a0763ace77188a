// Helper programs the program starts and leaves running: the ones that take
// the copied text over at the end.
#pragma once

#include <QByteArray>

#include <array>
#include <optional>

namespace swatchling {

// A program that reads a text on its standard input: its name for messages,
// and its command line, which ends with a null.
struct HelperProgram {
    QByteArray name;
    std::array<const char *, 6> argv;
};

// A helper started with the text waiting on its standard input, in a session
// of its own, with the signals as a new program has them and nothing else of
// this process open; or the error number where it could not start.
class StartedHelper {
public:
    static StartedHelper Start(const HelperProgram &helper, const QByteArray &text);

    int Error() const { return error_; }
    // Its exit status once it has ended (-1 where it did not exit), without
    // waiting; nothing while it runs, and after it was once told.
    std::optional<int> EndedStatus();

private:
    StartedHelper(long process, int error) : process_(process), error_(error) {}

    long process_;
    int error_;
};

} // namespace swatchling
