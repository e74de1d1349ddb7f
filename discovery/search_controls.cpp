/*
 * Runs one refresh and returns the window to idle through a guard's destructor, so a normal
 * return, a rejected target and an exception from the search end alike. The two apply functions
 * set the same switches to opposite values.
 */
#include "discovery/search_controls.h"

#include "discovery/target_check.h"

namespace ombrix::discovery {

void applyBusyState(SearchWindow& window) {
    window.setExitEnabled(false);
    window.setAlterEnabled(false);
    window.setTableEnabled(false);
    window.setSearchGroupEnabled(false);
    window.setRefreshVisible(false);
    window.setStopVisible(true);
    window.setScanRunning(true);
}

void applyIdleState(SearchWindow& window) {
    window.setExitEnabled(true);
    window.setAlterEnabled(true);
    window.setTableEnabled(true);
    window.setSearchGroupEnabled(true);
    window.setRefreshVisible(true);
    window.setStopVisible(false);
    window.setScanRunning(false);
}

void runRefresh(SearchWindow& window) {
    struct IdleOnExit {
        SearchWindow& window;
        ~IdleOnExit() { applyIdleState(window); }
    };
    // This path skips the busy state, yet still ends by setting every control to idle.
    if (!window.specificMode()) {
        IdleOnExit idle{window};
        window.runSearch();
        return;
    }
    applyBusyState(window);
    IdleOnExit idle{window};
    // The message appears while the controls are still locked; the guard frees them on return.
    if (!checkTarget(window.targetText())) {
        window.showMessage(TargetRejectedText);
        window.setTargetText("");
        return;
    }
    window.runSearch();
}

} // namespace ombrix::discovery
