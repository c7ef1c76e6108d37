import QtQuick
import Tidelark

// Sign-in with e-mail and password.
Item {
}
