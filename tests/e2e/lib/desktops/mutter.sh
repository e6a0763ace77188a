# Mutter, as the tests start it.

# The environment mutter runs with where it starts an X server of its own.
# It looks for the first display number it can lock from :0 on and gives up
# after 50 it cannot bind; Xvfb with -displayfd takes numbers from :0 on too,
# and locks none, so with many tests at once mutter meets nothing but the
# tests' servers. Where a display manager starts it, it starts at :1024.
mutter_x_env=(RUNNING_UNDER_GDM=true)
