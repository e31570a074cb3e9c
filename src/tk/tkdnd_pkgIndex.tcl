# The index of tkdnd as the program carries it: its scripts are embedded beside this file and
# its native part is linked in, a static package that tkdnd::initialise loads with "load {}".
# The debug level is set here, so that the environment variable TKDND_DEBUG_LEVEL, which
# tkdnd would otherwise read, adds no code of its own to its scripts.
package ifneeded tkdnd 2.9.5 "set ::TKDND_DEBUG_LEVEL 0
  [list source -encoding utf-8 [file join $dir tkdnd.tcl]]
  [list tkdnd::initialise $dir {} tkdnd]"

package ifneeded tkdnd::utils 2.9.5 "[list source -encoding utf-8 [file join $dir tkdnd_utils.tcl]]
  package provide tkdnd::utils 2.9.5"
