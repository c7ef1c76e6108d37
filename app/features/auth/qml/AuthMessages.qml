import QtQuick
import Tidelark

// The account controller's pending error or notice, shown once by the page in front and then
// marked consumed. Notices a page acts on itself go to ownNotices (key -> function).
QtObject {
    property var ownNotices: ({})

    function showPending() {
        const error = AuthBloc.errorMessage;
        const info = AuthBloc.infoMessage;
        if (error.length > 0) {
            console.log("Auth error: " + error);
            AuthBloc.messageConsumed();
            SnackBar.showError(L10n.l10n.authMessage(error));
        } else if (info.length > 0) {
            console.log("Auth info: " + info);
            AuthBloc.messageConsumed();
            const own = ownNotices[info];
            if (own)
                own();
            else
                SnackBar.showSuccess(L10n.l10n.authMessage(info));
        }
    }
}
