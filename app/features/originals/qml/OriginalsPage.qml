import QtQuick
import Tidelark

// The in-house stories, fed by the application-wide OriginalsBloc.
Item {
    property bool embedded: false
}
