#include "printview.h"

#include "printlayout.h"
#include "sheettexts.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QStandardPaths>

#include <algorithm>

namespace {
constexpr double kUnitsPerInch = 1440;
constexpr double kTop = 240;           // one sixth of an inch below the top
constexpr double kFontHeight = 200;    // ten points
constexpr double kPageNumberX = 5760;  // four inches right
constexpr double kPageNumberY = 15120; // ten and a half inches down

bool HasPrinter() { return !QPrinterInfo::availablePrinters().isEmpty(); }

// Without a printer each job becomes a PDF file named after it, in the
// folder of the last one (the documents folder at first, made when a new
// account has none yet; the home folder when it cannot be made).
void PrepareOutput(QPrinter& printer, const QString& title)
{
    if (HasPrinter() && printer.outputFormat() == QPrinter::NativeFormat)
        return;
    printer.setOutputFormat(QPrinter::PdfFormat);
    QString folder = QFileInfo(printer.outputFileName()).absolutePath();
    if (printer.outputFileName().isEmpty())
        folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty() || !QDir().mkpath(folder))
        folder = QDir::homePath();
    printer.setOutputFileName(folder + "/" + title + ".pdf");
}

bool InRange(const QPrinter& printer, int page)
{
    return printer.printRange() != QPrinter::PageRange || (page >= printer.fromPage() && page <= printer.toPage());
}
}  // namespace

// Made once and kept to the end: a printer must not outlive the application
// object, which a program ends before static objects go.
QPrinter& KVOdbcPrintIView::ApplicationPrinter()
{
    static QPrinter* printer = new QPrinter(QPrinter::HighResolution);
    return *printer;
}

void KVOdbcPrintIView::PrintSetup(QWidget* parent)
{
    QPrinter& printer = ApplicationPrinter();
    PrepareOutput(printer, "Kestrova");
    QPrintDialog dialog(&printer, parent);
    dialog.setOptions(HasPrinter() ? QAbstractPrintDialog::PrintDialogOptions()
                                   : QAbstractPrintDialog::PrintToFile);
    dialog.exec();
}

bool KVOdbcPrintIView::PrintFile(const QString& path, const QString& title, const QString& heading)
{
    QPrinter& printer = ApplicationPrinter();
    PrepareOutput(printer, title);
    QPrintDialog dialog(&printer, m_window);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    const QString name = heading.isEmpty() ? path : heading;
    printer.setDocName(name);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool printed = RunJob(printer, path, name);
    QApplication::restoreOverrideCursor();
    if (!printed)
        QMessageBox::warning(m_window, QApplication::applicationName(), SheetString(IDS_NO_PRINT_JOB));
    return printed;
}

bool KVOdbcPrintIView::RunJob(QPrinter& printer, const QString& path, const QString& heading)
{
    PrintPager pager(path, heading);
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    if (m_window != nullptr)
        m_window->setEnabled(false);
    PrintPage page;
    bool first = true;
    while (pager.NextPage(page)) {
        if (!InRange(printer, page.number))
            continue;
        if (!first && !printer.newPage())
            break;
        first = false;
        PaintPage(painter, printer, page);
    }
    painter.end();
    if (m_window != nullptr)
        m_window->setEnabled(true);
    return true;
}

// In units of 1/1440 inch from the top left of the printable area; the line
// height shrinks when a full page would not fit the paper.
void KVOdbcPrintIView::PaintPage(QPainter& painter, const QPrinter& printer, const PrintPage& page)
{
    painter.save();
    const double scale = printer.resolution() / kUnitsPerInch;
    painter.scale(scale, scale);
    QFont font("Courier New");
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    font.setPixelSize(static_cast<int>(kFontHeight));
    painter.setFont(font);
    const double printable = printer.pageRect(QPrinter::DevicePixel).height() / scale;
    const double lineHeight = std::min<double>(painter.fontMetrics().lineSpacing(),
                                               (printable - kTop) / (PrintPager::kLinesPerPage + 2));
    double y = kTop + painter.fontMetrics().ascent();
    for (const QString& line : page.lines) {
        painter.drawText(QPointF(0, y), line);
        y += lineHeight;
    }
    const double numberY = std::min(kPageNumberY, printable - lineHeight);
    painter.drawText(QPointF(kPageNumberX, numberY), QString::number(page.number));
    painter.restore();
}
