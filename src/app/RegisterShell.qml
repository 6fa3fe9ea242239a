import QtQuick
import Vidivo

// The shell around the working pages. A file of its own, loaded by URL the first time a shell
// path is shown, so the sign-in page's first frame does not wait for the shell's types.
ResponsiveLayout {
    objectName: "registerShell"
    items: Routes.shellItems
    currentPath: Router.currentPath
    // The route table's page for the path, or an empty page where none exists yet.
    page: Routes.shellPage(Router.currentPath) ?? emptyPage
    online: Online.value
    onNavigate: (path) => Router.navigate(path)
    onLockRequested: Auth.lockRegister()
    onLogoutRequested: signOut.start()
    notificationBell: Component {
        NotificationBell {}
    }

    SignOutController {
        id: signOut
    }

    // Answers the supervisor approvals that checkout and returns ask for.
    PinOverrideDialog {
        servesPrompts: true
    }

    Component {
        id: emptyPage

        Item {
            objectName: "emptyPage"
        }
    }
}
