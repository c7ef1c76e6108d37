import QtQuick
import Tidelark

// The page shown once the program may show its content.
HomePlaceholder {
}
