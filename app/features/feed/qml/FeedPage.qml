import QtQuick
import Tidelark

// The news feed. Uses `feedBloc` when the desktop screen provides one, else its own.
Item {
    property FeedBloc feedBloc: null
}
