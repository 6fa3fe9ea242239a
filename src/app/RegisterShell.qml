import QtQuick
import Vidivo

// The shell around the working pages. A file of its own, loaded by URL the first time a shell
// path is shown, so the sign-in page's first frame does not wait for the shell's types.
ResponsiveLayout {
    objectName: "registerShell"
    items: Routes.shellItems
    currentPath: Router.currentPath
    page: Component {
        Item {
            objectName: "emptyPage"
        }
    }
    online: Online.value
    onNavigate: (path) => Router.navigate(path)
    onLockRequested: Auth.lockRegister()
    onLogoutRequested: signOut.start()

    SignOutController {
        id: signOut
    }
}
