#pragma once

/// The application-wide look set before any window exists: the Basic controls style under our
/// own drawing, a font with Latin and Cyrillic, the window icon and the text catalogue.
void setUpApplicationLook();
