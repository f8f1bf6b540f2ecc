#pragma once
// The sizes the window is drawn at, in logical pixels, as one value: the view's cells and
// panel, the marks, the toolbar faces, and the dialog units of the dialog font. The platform
// layer measures the fonts in use (platform/LayoutFonts.h); everything that places or sizes
// something asks this value.

struct PixelSize {
    int width = 0;
    int height = 0;
    friend constexpr bool operator==(const PixelSize&, const PixelSize&) = default;
};

struct PixelRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    constexpr int Right() const { return x + width; }  // one past the last column
    constexpr int Bottom() const { return y + height; }
    friend constexpr bool operator==(const PixelRect&, const PixelRect&) = default;
};

// The toolbars' button faces: the month buttons, the wide bar's date and mode buttons, the
// narrow windows' mode buttons.
enum class ButtonFace { Month, Wide, Mode };

struct LayoutMetrics {
    int cell = 25;                 // a day cell's side; the header and each panel line are one cell high
    int panelWidth = 125;          // the information panel beside the grid
    int eventListHeight = 90;      // the day's list at the top of the panel; the schedule list below
    int scheduleTitleWidth = 100;  // the schedule list's caption column; the day column takes the rest
    int listBorder = 1;            // the lists' frame, on each side
    int markRing = 17;             // a week cell's mark: the ring's diameter
    int markGlyph = 11;            // and its character's pixel size
    int dpi = 96;                  // the screen's logical resolution: points become pixels by it
    int dialogBaseX = 6;           // the dialog font's base units: a dialog unit is a quarter of x
    int dialogBaseY = 13;          // and an eighth of y
    PixelSize monthFace{17, 15};
    PixelSize wideFace{32, 16};
    PixelSize modeFace{16, 15};
    friend constexpr bool operator==(const LayoutMetrics&, const LayoutMetrics&) = default;

    // value * numerator / denominator, rounded half away from zero.
    static constexpr int MulDivRound(int value, int numerator, int denominator)
    {
        const long long product = static_cast<long long>(value) * numerator;
        const long long half = denominator / 2;
        return static_cast<int>((product >= 0 ? product + half : product - half) / denominator);
    }

    // Dialog units: each coordinate converted on its own.
    constexpr int DialogX(int units) const { return MulDivRound(units, dialogBaseX, 4); }
    constexpr int DialogY(int units) const { return MulDivRound(units, dialogBaseY, 8); }
    // A font's pixel size at this resolution.
    constexpr int PointPixels(int points) const { return MulDivRound(points, dpi, 72); }

    constexpr PixelSize Face(ButtonFace face) const
    {
        return face == ButtonFace::Month ? monthFace : face == ButtonFace::Wide ? wideFace : modeFace;
    }
    // The pixel size of a face's text: three pixels less than the face is high.
    constexpr int FaceGlyph(ButtonFace face) const { return Face(face).height - 3; }

    // These metrics with the view's sizes, the marks and the faces grown from the shipped ones
    // in proportion to a cell's side; the lists' frame, the resolution and the dialog units stay.
    constexpr LayoutMetrics WithCell(int side) const
    {
        const LayoutMetrics shipped;
        const auto scaled = [&](int value) { return MulDivRound(value, side, shipped.cell); };
        const auto scaledSize = [&](PixelSize size) { return PixelSize{scaled(size.width), scaled(size.height)}; };
        LayoutMetrics m = *this;
        m.cell = side;
        m.panelWidth = scaled(shipped.panelWidth);
        m.eventListHeight = scaled(shipped.eventListHeight);
        m.scheduleTitleWidth = scaled(shipped.scheduleTitleWidth);
        m.markRing = scaled(shipped.markRing);
        m.markGlyph = scaled(shipped.markGlyph);
        m.monthFace = scaledSize(shipped.monthFace);
        m.wideFace = scaledSize(shipped.wideFace);
        m.modeFace = scaledSize(shipped.modeFace);
        return m;
    }
};
