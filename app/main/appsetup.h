#pragma once

/// The application-wide look and feel set before any window exists: the Basic controls style
/// under our own drawing, a font with Latin and Cyrillic, the window icon, the text catalogue,
/// and Enter pressing the focused button as Space does.
void setUpApplicationLook();
