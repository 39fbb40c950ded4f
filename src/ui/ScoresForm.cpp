/*
 * Keeps two line charts of score history, one by power and one by alliance, in a stacked layout,
 * with two stay-down toggle buttons choosing which chart is in front. Each AddScorePoint call
 * takes one point from the engine and appends it at the next X to the shown series. It then widens
 * the left axis and hands the point's date label to AppendLabel, which rewrites both bottom axes.
 * FLabels is shared by both charts, and its size is the X of the next point; Clear empties it
 * along with every series, so a new history starts again at 0. When a chart's plot area changes
 * size, that chart is relabelled, but only if the number of dates that fit has changed.
 */
#include "ui/ScoresForm.h"

#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLegendMarker>
#include <QLineSeries>
#include <QResizeEvent>
#include <QStackedLayout>
#include <QValueAxis>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "controls/ColorButton.h"
#include "engine/BrenmoorEngine.h"
#include "screens/WarNews.h"
#include "platform/TextCodec.h"
#include "sprites/ColorPalette.h"

namespace {

// Both helpers return the chart's first axis on that side, cast to the type MakeChart gave it, or
// null when there is none or it has another type; every chart made here has one of each, so
// callers use the result directly.
QCategoryAxis* BottomAxis(QChartView* View) {
  const auto Axes = View->chart()->axes(Qt::Horizontal);
  return Axes.isEmpty() ? nullptr : qobject_cast<QCategoryAxis*>(Axes.first());
}
QValueAxis* LeftAxis(QChartView* View) {
  const auto Axes = View->chart()->axes(Qt::Vertical);
  return Axes.isEmpty() ? nullptr : qobject_cast<QValueAxis*>(Axes.first());
}

// The series takes Value as its next point and is shown.
void AddPoint(QLineSeries* Series, int X, std::int32_t Value) {
  Series->append(X, Value);
  Series->setVisible(true);
}

// A toggle for the control row that stays down once pressed; the click handlers keep the two
// toggles made here opposite to each other.
TColorButton* MakeToggle(QWidget* Parent, const char* Name, const QString& Caption) {
  auto* Button = new TColorButton(Parent);
  Button->setObjectName(Name);
  Button->SetCaption(Caption);
  Button->SetStayDown(true);
  Button->setFixedSize(90, 25);
  return Button;
}

}  // namespace

// Starts with By Nation down and its chart in front, so one toggle is down from the outset.
TfrmScores::TfrmScores() : TGameWindow("frmScores", "Score History", true, SizeForScreen({480, 320})) {
  auto* Layout = new QVBoxLayout(this);
  Layout->setContentsMargins(4, 4, 4, 4);
  FCharts = new QStackedLayout;
  FNationView = MakeChart("chartScores", FNationSeries);
  FAllianceView = MakeChart("chartAlliance", FAllianceSeries);
  FCharts->addWidget(FNationView);
  FCharts->addWidget(FAllianceView);
  Layout->addLayout(FCharts, 1);
  auto* Control = new QWidget(this);
  Control->setObjectName("pnlControl");
  auto* Row = new QHBoxLayout(Control);
  Row->setContentsMargins(0, 0, 0, 0);
  FByNation = MakeToggle(Control, "btnNation", "By Nation");
  FByAlliance = MakeToggle(Control, "btnAlliance", "By Alliance");
  auto* Close = new TColorButton(Control);
  Close->setObjectName("btnClose");
  Close->SetCaption("Close");
  Close->setFixedSize(75, 25);
  Row->addWidget(FByNation);
  Row->addWidget(FByAlliance);
  Row->addStretch(1);
  Row->addWidget(Close);
  Layout->addWidget(Control);
  FByNation->OnClick = [this](TGraphicControl*) { btnNationClick(); };
  FByAlliance->OnClick = [this](TGraphicControl*) { btnAllianceClick(); };
  Close->OnClick = [this](TGraphicControl*) { close(); };
  FByNation->SetDown(true);
  ShowChart(true);
}

TfrmScores::~TfrmScores() = default;

QChartView* TfrmScores::MakeChart(const char* Name, std::vector<QLineSeries*>& Series) {
  auto* Chart = new QChart;
  Chart->legend()->setAlignment(Qt::AlignRight);
  Chart->setMargins(QMargins(2, 2, 2, 2));
  auto* Bottom = new QCategoryAxis;
  Bottom->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
  // The first label sits on 0, inside the axis.
  Bottom->setStartValue(-1);
  // A short, empty axis before the first point; Clear returns to this same start value and range.
  Bottom->setRange(-0.25, 1);
  auto* Left = new QValueAxis;
  Left->setGridLineVisible(false);
  Left->setLabelFormat("%d");
  Left->setRange(0, 10);
  Left->setTickCount(6);
  Chart->addAxis(Bottom, Qt::AlignBottom);
  Chart->addAxis(Left, Qt::AlignLeft);
  // Every chart gets ChartSeriesCount series up front, all hidden. AddScorePoint shows only those
  // that receive a point, so a series index stays one power's or one alliance's slot for the whole
  // history.
  for (int I = 0; I < ChartSeriesCount; ++I) {
    auto* Line = new QLineSeries;
    Line->setPointsVisible(true);
    Chart->addSeries(Line);
    Line->attachAxis(Bottom);
    Line->attachAxis(Left);
    Line->setVisible(false);
    Series.push_back(Line);
  }
  auto* View = new QChartView(Chart, this);
  View->setObjectName(Name);
  // The dates are spaced again whenever the chart's plot area changes its size.
  connect(Chart, &QChart::plotAreaChanged, this, [this, View] {
    // No dates are spaced before the first point has a label.
    if (!FLabels.isEmpty()) RelabelAxis(View, false);
  });
  View->setRenderHint(QPainter::Antialiasing);
  return View;
}

// Series names and colours are kept, but the first AddScorePoint after Clear sees an empty first
// series and sets them again. The step caches are left as they are; AppendLabel always rewrites
// the axes, so a cached step cannot hold back the next labelling.
void TfrmScores::Clear() {
  for (QLineSeries* Line : FNationSeries) Line->clear();
  for (QLineSeries* Line : FAllianceSeries) Line->clear();
  FLabels.clear();
  for (QChartView* View : {FNationView, FAllianceView}) {
    QCategoryAxis* Bottom = BottomAxis(View);
    for (const QString& Label : Bottom->categoriesLabels()) Bottom->remove(Label);
    Bottom->setStartValue(-1);
    Bottom->setRange(-0.25, 1);
    LeftAxis(View)->setRange(0, 10);
  }
}

void TfrmScores::AppendLabel(const QString& Label) {
  FLabels.push_back(Label);
  // Both charts are rewritten, the hidden one too, because a new point moves where every written
  // date sits even when the step stays the same.
  for (QChartView* View : {FNationView, FAllianceView}) RelabelAxis(View, true);
}

void TfrmScores::RelabelAxis(QChartView* View, bool Always) {
  const int Count = static_cast<int>(FLabels.size());
  QCategoryAxis* Bottom = BottomAxis(View);
  // The dates are cut short when they are closer than their width: every Step-th point is
  // written, the newest always.
  const QFontMetrics Metrics(Bottom->labelsFont());
  int Widest = 0;
  for (const QString& Label : FLabels) Widest = std::max(Widest, Metrics.horizontalAdvance(Label));
  const int AxisWidth = static_cast<int>(View->chart()->plotArea().width());
  // When the plot area has no width yet (before the chart is laid out), two thirds of the view's
  // width is used instead. The step must be at least 1, since it is used as a divisor below.
  const int Step = ScoreLabelStep(Count, Widest + Metrics.averageCharWidth() * 2, AxisWidth > 0 ? AxisWidth : View->width() * 2 / 3);
  // The plot area follows the labels: only a new step writes them again.
  int& Last = View == FNationView ? FNationStep : FAllianceStep;
  if (!Always && Step == Last) return;
  Last = Step;
  for (const QString& Old : Bottom->categoriesLabels()) Bottom->remove(Old);
  // Starting at (Count - 1) % Step puts a written date on the newest point: with 11 points and
  // Step 3 the dates stand at 1, 4, 7 and 10; with 10 points they stand at 0, 3, 6 and 9.
  for (int X = (Count - 1) % Step; X < Count; X += Step) {
    // The axis keeps each label once: a repeated date is told apart by invisible spaces.
    const QString& Label = FLabels[X];
    // Before counts every earlier equal label, written or not. If the labels at 1 and 3 equal the
    // one at 5, the label at 5 gets two zero-width spaces, the one at 3 gets one, and the one at 1
    // gets none.
    const int Before = static_cast<int>(std::count(FLabels.begin(), FLabels.begin() + X, Label));
    Bottom->append(Label + QString(Before, QChar(0x200B)), X);
  }
  // The first category then spans one Step before the first written date, so each label covers its
  // own Step. With 11 points and Step 3 the start is 1 - 3 = -2; with Step 1 it is -1, as in
  // MakeChart.
  Bottom->setStartValue((Count - 1) % Step - Step);
  // A right end of at least 1 keeps a one-point axis from having no width, and the quarter on each
  // side keeps the end points off the edges.
  Bottom->setRange(-0.25, std::max(Count - 1, 1) + 0.25);
}

void TfrmScores::AddScorePoint(const TBrenmoorEngine& Engine) {
  const TScorePoint Point = TakeScorePoint(Engine);
  // X is taken before AppendLabel grows FLabels below, so the new point and its date share an
  // index.
  const int X = static_cast<int>(FLabels.size());
  // Counts beyond the series made for each chart are cut to ChartSeriesCount; the entries left out
  // appear only as a count in the titles.
  const int Powers = std::min<int>(static_cast<int>(Point.Nations.size()), ChartSeriesCount);
  const int Alliances = std::min<int>(static_cast<int>(Point.Alliances.size()), ChartSeriesCount);
  // The first point: each power's series takes its colour and its name.
  if (FNationSeries.front()->count() == 0)
    for (int I = 0; I < Powers; ++I) {
      const TNation* Nation = Engine.GetNation(I);
      // Without a palette, the series keep the chart's own colours.
      if (FPalette) FNationSeries[std::size_t(I)]->setColor(QColorOfValue(FPalette->ColorValueOf(Nation->GetColorIndex())));
      FNationSeries[std::size_t(I)]->setName(ToQString(Nation->GetName()));
    }
  std::int32_t Top = 10;
  for (int I = 0; I < Powers; ++I) {
    AddPoint(FNationSeries[std::size_t(I)], X, Point.Nations[std::size_t(I)]);
    Top = std::max(Top, Point.Nations[std::size_t(I)]);
  }
  // Slots this point does not reach are hidden whole, older points included, so a slot that had an
  // entry at an earlier point but has none now shows no line.
  for (int I = Powers; I < ChartSeriesCount; ++I) FNationSeries[std::size_t(I)]->setVisible(false);
  std::int32_t AllianceTop = 10;
  for (int I = 0; I < Alliances; ++I) {
    QLineSeries* Line = FAllianceSeries[std::size_t(I)];
    // Alliance names are set again at every point, as the point gives them, while power names are
    // set only at the first point.
    Line->setName(ToQString(Point.Alliances[std::size_t(I)].first));
    AddPoint(Line, X, Point.Alliances[std::size_t(I)].second);
    AllianceTop = std::max(AllianceTop, Point.Alliances[std::size_t(I)].second);
  }
  for (int I = Alliances; I < ChartSeriesCount; ++I) FAllianceSeries[std::size_t(I)]->setVisible(false);
  AppendLabel(ToQString(Point.Label));
  // The left axis starts at 0 and reaches the highest share so far, in steps of a round number.
  for (auto [View, High] : {std::pair{FNationView, Top}, std::pair{FAllianceView, AllianceTop}}) {
    QValueAxis* Left = LeftAxis(View);
    // The reach never falls below the axis's current maximum, so the axis only grows. At 10 with a
    // highest share of 37 it becomes 40, and a later highest of 12 leaves it at 40. Because Top
    // and AllianceTop start at 10, the axis is never shorter than 0 to 10.
    const double Reach = std::ceil(std::max(Left->max(), double(High)) / 10.0) * 10.0;
    Left->setRange(0, Reach);
  }
  // Hidden series stay out of the legend; those left out are told in the title.
  for (QChartView* View : {FNationView, FAllianceView})
    for (QLegendMarker* Marker : View->chart()->legend()->markers())
      Marker->setVisible(Marker->series()->isVisible());
  // The number of entries beyond ChartSeriesCount goes to LeftOutNote; it is 0 when every power
  // fits.
  FNationView->chart()->setTitle(ToQString(LeftOutNote(static_cast<int>(Point.Nations.size()) - Powers, "powers")));
  FAllianceView->chart()->setTitle(ToQString(LeftOutNote(static_cast<int>(Point.Alliances.size()) - Alliances, "alliances")));
}

void TfrmScores::ShowChart(bool ByNation) { FCharts->setCurrentWidget(ByNation ? FNationView : FAllianceView); }

QChartView* TfrmScores::FrontChart() const { return qobject_cast<QChartView*>(FCharts->currentWidget()); }

void TfrmScores::btnNationClick() {
  // By Alliance takes the opposite of By Nation's state after the click, and the chart shown
  // follows By Nation, so one toggle is down and its chart is in front.
  FByAlliance->SetDown(!FByNation->Down());
  ShowChart(FByNation->Down());
}

void TfrmScores::btnAllianceClick() {
  // The mirror of btnNationClick: By Nation takes the opposite of By Alliance's state, and the
  // chart again follows By Nation.
  FByNation->SetDown(!FByAlliance->Down());
  ShowChart(FByNation->Down());
}
