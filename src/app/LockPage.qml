import Vidivo

// The "/lock" page, made from its file the first time the register locks.
PinLockScreen {
    objectName: "lockPage"
}
