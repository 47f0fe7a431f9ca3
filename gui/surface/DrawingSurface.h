#pragma once

// The single path through which all painting passes: a platform window of
// the class "nubrioDrawingSurface" that is at once the root of a view tree.
// The window's messages become view operations, and views draw through the
// surface's primitives between BeginUpdate and EndUpdate. Built-in bitmap
// faces draw through a glyph renderer into a staging buffer that a painter
// opens around a run of text (OpenGlyphArea) and blits when it closes it.

#include <cstdint>
#include <memory>

#include "core/containers/TypedPagedArray.h"
#include "core/geometry/RgbColor.h"
#include "core/text/TextString.h"
#include "gui/surface/FontDescriptor.h"
#include "gui/surface/GdiBitmapDc.h"
#include "gui/surface/GlyphRenderer.h"
#include "gui/view/ContainerView.h"
#include "platform/font/FontTypes.h"
#include "platform/gdi/GdiTypes.h"
#include "platform/gdi/Icons.h"

namespace nubrio {

class AutoScroller;
class FontCache;

// An off-screen bitmap that drawing can be redirected into.
struct OffscreenTarget {
  GdiBitmapDc holder;
  Size size;
  Rect dirty;
};

class DrawingSurface : public ContainerView {
 public:
  static constexpr const char16_t* kWindowClass = u"nubrioDrawingSurface";
  // The colours before the first one is set: neither a colour in use nor
  // none, so that the first real colour always differs.
  static constexpr std::uint32_t kUnsetColor = 0xFE000000;
  static constexpr std::uint32_t kFontSlots = 5;
  // Columns kept free at each side of the glyph staging buffer.
  static constexpr std::int32_t kStagingMargin = 4;

  explicit DrawingSurface(const FontCache* fontTable);
  ~DrawingSurface() override;

  // Window side.
  [[nodiscard]] bool CreateSurfaceWindow(bool popup, DrawingSurface* parent, const Rect& rect, bool disabled);
  void SetWindowHandle(platform::HWND window) { m_window = window; }
  [[nodiscard]] platform::HWND GetWindowHandle() const { return m_window; }
  [[nodiscard]] const FontCache* GetFontTable() const { return m_fontTable; }
  void SetTopLevel(bool topLevel) { m_isTopLevel = topLevel; }
  void SetTitle(const char16_t* title) { m_title.AssignWide(title); }
  void SetDoubleBuffering(bool enabled) { m_doubleBuffer.enabled = enabled; }
  void SetClearType(bool enabled) { m_clearType = enabled; }
  [[nodiscard]] bool IsSettingFocus() const { return m_settingFocus; }
  static platform::LRESULT WindowProc(platform::HWND window, platform::UINT message, platform::WPARAM wParam,
                                      platform::LPARAM lParam);
  // For a window of another class that the surface draws in (the reader's
  // main window): its pointer messages, and its WM_PAINT between BeginPaint
  // and EndPaint, bracketed by these two.
  platform::LRESULT HandlePointerMessage(platform::UINT message, platform::WPARAM wParam, platform::LPARAM lParam) {
    return OnPointerMessage(message, wParam, lParam);
  }
  void BeginWindowPaint(platform::HDC paintDc) { PrepareDoubleBuffer(paintDc); }
  void EndWindowPaint();

  // View side.
  void CapturePointer(bool track) override;
  void ReleasePointer(std::uint32_t argument) override;
  void SetPointerCapture(bool capture) override;
  bool SetVisible(bool visible) override;
  bool HandleKey(const KeyEvent& key) override;
  void Draw(const Rect* dirty) override;
  DrawingSurface* BeginUpdate(bool keepPending) override;
  void EndUpdate() override;
  void GetTransform(Transform& out, bool raw) override;
  [[nodiscard]] bool IsFocusScope() override { return true; }
  void SetFocusedChild(View* view) override;
  void AfterDraw() override {}
  // EndUpdate, telling whether the outermost level ended.
  bool FinishUpdate();

  void GetScreenTransform(Transform& out);
  // The window's client area less the strip kept at its bottom (a menu
  // bar's place).
  void GetClientSize(Size& out, bool raw);
  void SetReservedBottom(std::int32_t pixels) { m_reservedBottom = pixels; }
  [[nodiscard]] std::int32_t GetReservedBottom() const { return m_reservedBottom; }
  // 0 under 240 pixels either way, 2 from 640 by 480 or 480 by 640, else 1.
  [[nodiscard]] static std::int32_t GetScreenSizeClass();
  static void GetWorkArea(Rect& out);

  // The auto-scroller; each forwarder does nothing without one.
  void AttachScroller(AutoScroller* scroller) { m_scroller = scroller; }
  [[nodiscard]] AutoScroller* GetScroller() const { return m_scroller; }
  void StopScroller();
  void FlushScroller();
  void AddScrollerDirty(const Rect* rect, bool shifted);
  void ScrollerAction(std::uint32_t action);
  void MapScrollerRect(Rect& rect, bool toPage);
  // The scroller's current page image becomes the target of drawing.
  void SetOverrideDc(platform::HDC dc);
  void RedirectTo(OffscreenTarget* target);
  void EndRedirect();

  // Marking dirty.
  void Invalidate(const Rect* rect);
  void InvalidateRect(const Rect* rect);

  // Text.
  void DrawText(const char16_t* text, std::uint32_t length, const Point& point);
  void DrawTextInRect(const char16_t* text, std::uint32_t length, const Rect& rect, std::uint32_t format);
  void DrawUnderline(const Point& left, std::int32_t width);
  void DrawMultilineText(const char16_t* text, std::uint32_t length, const Point& point);
  [[nodiscard]] bool MeasureText(const char16_t* text, std::uint32_t length, Size& out);
  [[nodiscard]] std::uint32_t FitText(const char16_t* text, std::uint32_t length, std::int32_t maxWidth);
  [[nodiscard]] std::int32_t GetFontAscent();
  [[nodiscard]] std::int32_t GetFontDescent();
  void SetFont(const FontDescriptor& font);
  void SelectFontSizeFace(std::int8_t size, std::uint8_t face);
  [[nodiscard]] const FontDescriptor& GetFont() const { return m_font; }
  // 0 deletes every cached font.
  void ReleaseFonts(std::uint8_t face);
  // Around a run of built-in text: the staging buffer covers the rect
  // filled with the background index. Nothing to do for platform faces.
  [[nodiscard]] bool OpenGlyphArea(const Rect& area, std::uint8_t background);
  void CloseGlyphArea();

  // Colours and modes.
  void SetTextColor(RgbColor color);
  void SetForeColor(RgbColor color);
  void SetBackColor(RgbColor color);
  void SetPageBackColor(RgbColor color) { m_pageBackColor = color; }
  void SetBackgroundBitmap(GdiBitmapDc* holder);
  void FillBackground(const Rect& rect);
  // Bit 0 set: invert. Returns the old mode.
  std::uint32_t SetRasterOp(std::uint32_t mode);

  // Shapes.
  void SetPixel(const Point& point, RgbColor color);
  void DrawLine(const Point& from, const Point& to);
  void DrawMappedLine(const Point& from, const Point& to);
  void DrawRect(const Rect& rect, bool filled);
  void DrawRoundRect(const Rect& rect, std::int32_t radius);
  void DrawCircle(const Point& centre, std::int32_t radius, bool filled);
  void FillRect(const Rect& rect);
  void DrawZigzag(const Rect& rect, bool alongX, bool startUpwards, bool alignPhase);
  void DrawGradient(const Rect& rect, RgbColor first, RgbColor second, bool vertical);
  void Scroll(const Rect& rect, const Point& offset);
  void ScrollMapped(const Rect& rect, const Point& offset);

  // Clipping and origin.
  void SetClipRect(const Rect& rect);
  void IntersectClip(const Rect& rect);
  void ResetClip();
  [[nodiscard]] const Rect& GetClipRect() const { return m_clip; }
  void SetViewportOrigin(const Point& origin);
  void OffsetViewportOrigin(const Point& delta);
  [[nodiscard]] const Point& GetViewportOrigin() const { return m_viewport; }
  // The saved-state stack of the reader shell: clip, origin, saved area.
  [[nodiscard]] bool PushState();
  void PopState();

  // Bitmaps.
  void BlitBitmap(const GdiBitmapDc& source, const Point& from, const Rect& to);
  void BlitOffscreen(const GdiBitmapDc& source, const Point& from, const Rect& to) { BlitBitmap(source, from, to); }
  static void BlitBetween(const GdiBitmapDc& destination, const GdiBitmapDc& source, const Point& from,
                          const Rect& rect);
  // Turn 1 a quarter turn right, 2 left, 3 a half turn; 0 and 255 copy.
  void BlitRotated(const GdiBitmapDc& source, const Point& from, const Rect& to, std::uint32_t rotation);
  void StretchBlit(const GdiBitmapDc& source, const Rect& from, const Rect& to);
  void TransparentBlit(const GdiBitmapDc& source, const Rect& from, const Rect& to, RgbColor key);
  void DrawStretchedBitmap(platform::HBITMAP bitmap, const Size& sourceSize, const Rect& to, const Rect& clip);
  void DrawTransparentBitmap(const GdiBitmapDc& holder, const Rect& to, RgbColor key);
  void DrawIcon(const Rect& rect, const Rect& clip, platform::HICON icon, const Size& iconSize);
  // Decodes a GIF or BMP picture into the rect: scaled to it, or centred
  // at its own size for placement 2. False when decoding or memory fails.
  [[nodiscard]] bool DrawGifPicture(const Rect& rect, const Rect& clip, const std::uint8_t* data,
                                    std::uint32_t length, std::uint32_t placement = 0);
  [[nodiscard]] bool SaveScreen(GdiBitmapDc& holder, const Rect& rect);
  [[nodiscard]] bool RestoreScreen(GdiBitmapDc& holder, const Rect& rect, bool free);
  // A top-down DIB section of the screen's depth.
  [[nodiscard]] platform::HBITMAP CreateDeviceDib(const Size& size, void** bits);
  [[nodiscard]] bool CreateDeviceDibHolder(GdiBitmapDc& holder, const Size& size);
  [[nodiscard]] bool IsAborted() const { return false; }
  [[nodiscard]] platform::HDC GetCurrentDc() const { return m_currentDc; }
  [[nodiscard]] std::uint32_t GetUpdateDepth() const { return m_updateDepth; }

 private:
  struct FontSlot {
    platform::HFONT font = nullptr;
    FontDescriptor descriptor;
    std::uint32_t stamp = 0;
  };
  struct SavedState {
    Rect clip;
    Point viewport;
    std::uint32_t area = 0;
  };
  struct DoubleBuffer {
    bool enabled = false;
    platform::HBITMAP bitmap = nullptr;
    platform::HGDIOBJ previous = nullptr;
    platform::HDC dc = nullptr;
    Size size;
    platform::HDC realPaintDc = nullptr;
  };
  struct GlyphStaging {
    Rect area;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::uint32_t stride = 0;
    bool pending = false;
    std::uint8_t background = 0;
    platform::HBITMAP dib = nullptr;
    platform::HDC dc = nullptr;
    platform::HGDIOBJ previous = nullptr;
    std::uint8_t* pixels = nullptr;
  };

  platform::LRESULT HandleMessage(platform::UINT message, platform::WPARAM wParam, platform::LPARAM lParam);
  platform::LRESULT OnPointerMessage(platform::UINT message, platform::WPARAM wParam, platform::LPARAM lParam);
  void OnPaint();
  void PrepareDoubleBuffer(platform::HDC paintDc);
  void FinishDoubleBuffer();
  void ReleaseDrawingObjects();
  bool EnsurePen();
  bool EnsureBrush();
  void SelectBrush(platform::HGDIOBJ brush);
  [[nodiscard]] bool RealizeFont();
  [[nodiscard]] bool RealizeBuiltInFont();
  [[nodiscard]] platform::HFONT CachedFont(const FontDescriptor& descriptor);
  [[nodiscard]] bool IsBuiltInFace() const;
  void FreeStaging();
  [[nodiscard]] bool IsBuiltInRealized() const { return m_fontRealized && m_builtInRealized; }

  const FontCache* m_fontTable;
  AutoScroller* m_scroller = nullptr;
  std::uint32_t m_updateDepth = 0;
  std::uint32_t m_flushMark = 0xFFFFFFFF;
  OffscreenTarget* m_redirectTarget = nullptr;
  platform::HDC m_redirectDc = nullptr;
  std::uint32_t m_rasterMode = 0;
  std::uint32_t m_savedArea = 0;
  Rect m_clip;
  Point m_viewport;
  TypedPagedArray<SavedState> m_savedStates{2};
  RgbColor m_pageBackColor{RgbColor::kNone};
  GdiBitmapDc* m_pageBackBitmap = nullptr;
  FontSlot m_fonts[kFontSlots];
  std::uint32_t m_fontCounter = 0xFFFFFFFF;
  platform::HDC m_currentDc = nullptr;
  platform::HDC m_paintDc = nullptr;
  platform::HDC m_windowDc = nullptr;
  platform::HDC m_overrideDc = nullptr;
  platform::HWND m_window = nullptr;
  std::int32_t m_reservedBottom = 0;
  FontDescriptor m_font;
  bool m_clearType = false;
  bool m_decorated = false;
  platform::TEXTMETRICW m_metrics;
  std::int32_t m_verticalShift = 0;
  RgbColor m_backColor{kUnsetColor};
  RgbColor m_foreColor{kUnsetColor};
  RgbColor m_textColor{kUnsetColor};
  platform::HGDIOBJ m_savedBrush = nullptr;
  platform::HGDIOBJ m_savedPen = nullptr;
  platform::HGDIOBJ m_savedFont = nullptr;
  platform::HBRUSH m_brush = nullptr;
  platform::HPEN m_pen = nullptr;
  bool m_brushValid = false;
  bool m_penValid = false;
  bool m_fontRealized = false;
  bool m_builtInRealized = false;
  GlyphStaging m_staging;
  GlyphRenderer m_renderer;
  std::int32_t m_loadedFace = -1;
  DoubleBuffer m_doubleBuffer;
  bool m_windowCreated = false;
  bool m_settingFocus = false;
  bool m_isTopLevel = false;
  TextString m_title;
};

}  // namespace nubrio
