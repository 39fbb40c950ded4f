/*
 * Draws the whole map scaled into a small widget, with a frame around the part a sprite surface
 * currently shows, and moves that surface when the user clicks or drags inside it.
 * SetSpriteSurface chains a repaint into the surface's OnOffsetChange, and the destructor puts the
 * old handler back. SetBackground stores the map picture and resizes the enclosing window so the
 * picture keeps the map's proportions. paintEvent keeps a scaled copy in FCache and remakes it
 * only when the picture's size changes or FRebuild is set. A press starts a drag, moves re-centre
 * the map through CentreAt, and a release ends the drag.
 */
#include "ui/NavigatorView.h"

#include <QMouseEvent>
#include <QLayout>
#include <QPainter>

#include "foundation/Rounding.h"
#include "gamemap/MapNavigation.h"
#include "sprites/Bitmap.h"
#include "sprites/SpriteSurface.h"

// Copies pixel by pixel into a 32-bit image: the low byte of each colour value becomes red, the
// next byte green and the third blue, and the top byte is dropped; 0x00FF8000 gives red 0, green
// 0x80, blue 0xFF.
QImage ImageOfBitmap(const TBitmap& Bitmap) {
  QImage Image(Bitmap.GetWidth(), Bitmap.GetHeight(), QImage::Format_RGB32);
  for (int Y = 0; Y < Bitmap.GetHeight(); ++Y) {
    auto* Row = reinterpret_cast<QRgb*>(Image.scanLine(Y));
    for (int X = 0; X < Bitmap.GetWidth(); ++X) {
      const std::uint32_t C = Bitmap.GetPixelColor(X, Y);
      Row[X] = qRgb(int(C & 0xFF), int((C >> 8) & 0xFF), int((C >> 16) & 0xFF));
    }
  }
  return Image;
}

TSpriteSurfaceNavigator::TSpriteSurfaceNavigator(QWidget* Parent) : QWidget(Parent) {
  setObjectName("navigator");
  resize(185, 41);
  setCursor(Qt::CrossCursor);
}

// Unsetting the surface hands back its saved handler, so the surface no longer calls a lambda
// bound to this destroyed widget.
TSpriteSurfaceNavigator::~TSpriteSurfaceNavigator() { SetSpriteSurface(nullptr); }

void TSpriteSurfaceNavigator::SetSpriteSurface(TSpriteSurface* Value) {
  // Setting the same surface again would save the navigator's own lambda as the previous handler,
  // so the call stops here.
  if (Value == FSurface) return;
  if (FSurface) FSurface->OnOffsetChange = std::move(FPreviousOffsetChange);
  FPreviousOffsetChange = nullptr;
  FSurface = Value;
  if (FSurface) {
    // The surface's existing handler is kept and is still called first; the navigator then
    // repaints at once.
    FPreviousOffsetChange = std::move(FSurface->OnOffsetChange);
    FSurface->OnOffsetChange = [this](TSpriteSurface& Sender) {
      if (FPreviousOffsetChange) FPreviousOffsetChange(Sender);
      repaint();
    };
  }
  update();
}

void TSpriteSurfaceNavigator::SetBackground(const QImage& Value) {
  FBackground = Value.copy();
  FRebuild = true;
  update();
  // The window's column: its margins, the navigator and what stands under it.
  QWidget* Window = window();
  QLayout* Column = Window->layout();
  // Without a surface, a layout or a map width there is nothing to fit, and the zero check keeps
  // the division below from dividing by zero.
  if (!FSurface || !Column || FSurface->GetVirtualWidth() <= 0) return;
  const QMargins Margins = Column->contentsMargins();
  // Others sums the column's vertical margins and, for every other item, its preferred height plus
  // one spacing. Example: margins 5 and 5, one 30-high item and spacing 6 give 46; a 200-wide
  // window with side margins of 5 leaves 190, a 1000 x 500 map then needs 95, and the window
  // becomes 141 high.
  int Others = Margins.top() + Margins.bottom();
  for (int I = 0; I < Column->count(); ++I)
    if (QLayoutItem* Item = Column->itemAt(I); Item->widget() != this) Others += Item->sizeHint().height() + Column->spacing();
  const int Wide = Window->width() - Margins.left() - Margins.right();
  Window->resize(Window->width(),
                 Others + RoundHalfEven32(double(Wide) * FSurface->GetVirtualHeight() / FSurface->GetVirtualWidth()));
}

void TSpriteSurfaceNavigator::SetBoxColor(const QColor& Value) {
  FBoxColor = Value;
  update();
}

QRect TSpriteSurfaceNavigator::Picture() const {
  if (!FSurface) return rect();
  const TRect P = NavigatorPicture(width(), height(), FSurface->GetVirtualWidth(), FSurface->GetVirtualHeight());
  return QRect(P.Left, P.Top, P.Right - P.Left, P.Bottom - P.Top);
}

void TSpriteSurfaceNavigator::CentreAt(const QPoint& At) {
  if (!FSurface) return;
  const QRect Shown = Picture();
  const TPoint Centre = NavigatorCentre(Shown.width(), Shown.height(), FSurface->GetVirtualWidth(),
                                        FSurface->GetVirtualHeight(), At.x() - Shown.left(), At.y() - Shown.top());
  FSurface->CenterOn(Centre.X, Centre.Y);
}

void TSpriteSurfaceNavigator::mousePressEvent(QMouseEvent* Event) {
  QWidget::mousePressEvent(Event);
  FDragging = true;
  CentreAt(Event->position().toPoint());
}

void TSpriteSurfaceNavigator::mouseMoveEvent(QMouseEvent* Event) {
  QWidget::mouseMoveEvent(Event);
  if (FDragging) CentreAt(Event->position().toPoint());
}

void TSpriteSurfaceNavigator::mouseReleaseEvent(QMouseEvent* Event) {
  QWidget::mouseReleaseEvent(Event);
  FDragging = false;
}

void TSpriteSurfaceNavigator::paintEvent(QPaintEvent*) {
  QPainter P(this);
  if (!FSurface) {
    P.fillRect(rect(), Qt::white);
    P.setPen(Qt::black);
    P.drawRect(0, 0, width() - 1, height() - 1);
    return;
  }
  const QRect Shown = Picture();
  // The scaled copy is remade only when the picture's size changes or a new background was set;
  // with no background it is plain black.
  if (FCache.size() != Shown.size() || FRebuild) {
    FCache = QImage(Shown.size(), QImage::Format_RGB32);
    if (FBackground.width() > 0)
      FCache = FBackground.scaled(Shown.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    else
      FCache.fill(Qt::black);
    FRebuild = false;
  }
  // When the map's shape leaves margins around the picture, they are painted black.
  if (Shown != rect()) P.fillRect(rect(), Qt::black);
  P.drawImage(Shown.topLeft(), FCache);
  const TRect Box = NavigatorBox(Shown.width(), Shown.height(), FSurface->GetVirtualWidth(), FSurface->GetVirtualHeight(),
                                 FSurface->GetOffsetX(), FSurface->GetOffsetY(), FSurface->GetWidth(),
                                 FSurface->GetHeight());
  // A frame along the box's outer pixels, its right and bottom edges outside it.
  P.setPen(FBoxColor);
  P.setBrush(Qt::NoBrush);
  // Width and height are one less so the outline lands on the box's own pixels; max(0) keeps a box
  // smaller than a pixel from going negative.
  P.drawRect(Shown.left() + Box.Left, Shown.top() + Box.Top, std::max(0, Box.Right - Box.Left - 1),
             std::max(0, Box.Bottom - Box.Top - 1));
  // Moves the origin to the picture's corner, so OnCustomPaint draws in picture coordinates.
  P.translate(Shown.topLeft());
  if (OnCustomPaint) OnCustomPaint(*this, P);
}
