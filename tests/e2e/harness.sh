# The harness of the end-to-end tests; its text moves to lib/ in the next
# change, split by what each part drives.
source "$(dirname "${BASH_SOURCE[0]}")/lib/x11.sh"
