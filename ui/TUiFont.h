#pragma once

// The windows' fixed pixel layouts are drawn for an 8-point dialog font; a
// larger desktop font would clip their captions and buttons.
class TUiFont
{
public:
    static const int PointSize = 8;

    // Sets the application font to PointSize when the desktop's is larger.
    static void apply();
};
