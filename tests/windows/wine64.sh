#!/bin/sh
# Wine's loader for the Windows tests: /usr/lib/wine/wine64 with the
# process's addresses not randomised, where the kernel lets a process ask.
# The loader is linked at a fixed address (0x7d000000), and the kernel starts
# its heap at a random place in the gigabyte above it. Now and then (3
# starts in 4,800 here) the heap lands on the page that Wine then maps at a
# fixed address for every Windows process (0x7ffe0000), and that process
# ends at once with status 1, "failed to map the shared user data": a
# registry read, a cmd or the program itself that never ran. Wine's
# preloader, which reserves those addresses first, is not in Debian's
# package. The programs that Wine starts inherit the setting.
if setarch "$(uname -m)" -R true 2>/dev/null; then
    exec setarch "$(uname -m)" -R /usr/lib/wine/wine64 "$@"
fi
exec /usr/lib/wine/wine64 "$@"
