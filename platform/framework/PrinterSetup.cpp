/*
 * Wraps one QPrinter set to 72 pixels per inch. Every page measurement goes through RequirePage,
 * which throws PrinterError when no printer name was found and the page-setup dialog has not yet
 * been accepted. Orientation can be read and set at any time.
 */
#include "platform/framework/PrinterSetup.h"

#include "platform/framework/Interaction.h"

#include <QPageLayout>
#include <QPrinter>
#include <QPrinterInfo>

namespace fw {

namespace {
// At 72 pixels per inch one device pixel is one point.
constexpr int kResolution = 72;
}

PrinterSetup::PrinterSetup()
{
    // Names only: a full QPrinterInfo opens the printer's device (and its
    // PPD), which QPrinter below does once more anyway.
    printerInstalled_ =
        !QPrinterInfo::defaultPrinterName().isEmpty() || !QPrinterInfo::availablePrinterNames().isEmpty();
    // Without a printer QPrinter describes a PDF page.
    printer_ = std::make_unique<QPrinter>(QPrinter::ScreenResolution);
    // This overrides the screen resolution given at construction, so every DevicePixel rectangle
    // below is measured at 72 pixels per inch.
    printer_->setResolution(kResolution);
}

PrinterSetup::~PrinterSetup() = default;

QPrinter& PrinterSetup::Printer() const { return *printer_; }

bool PrinterSetup::PageSetupDialog()
{
    // An accepted dialog makes the page readable from then on; pageChosen_ is never reset.
    const bool accepted = Ui().PageSetup(*this);
    if (accepted)
        pageChosen_ = true;
    return accepted;
}

void PrinterSetup::RequirePage() const
{
    if (!printerInstalled_ && !pageChosen_)
        throw PrinterError("no printer is set up");
}

bool PrinterSetup::Landscape() const { return printer_->pageLayout().orientation() == QPageLayout::Landscape; }

void PrinterSetup::SetLandscape(bool on)
{
    printer_->setPageOrientation(on ? QPageLayout::Landscape : QPageLayout::Portrait);
}

int PrinterSetup::PageLeft() const
{
    RequirePage();
    // Paper origin minus printable-area origin: if the paper starts at 0, a left margin of 18
    // pixels gives -18.
    return printer_->paperRect(QPrinter::DevicePixel).left() - printer_->pageRect(QPrinter::DevicePixel).left();
}

int PrinterSetup::PageTop() const
{
    RequirePage();
    return printer_->paperRect(QPrinter::DevicePixel).top() - printer_->pageRect(QPrinter::DevicePixel).top();
}

int PrinterSetup::PageWidth() const
{
    RequirePage();
    // The whole paper's width, rounded to whole pixels.
    return qRound(printer_->paperRect(QPrinter::DevicePixel).width());
}

int PrinterSetup::PageHeight() const
{
    RequirePage();
    return qRound(printer_->paperRect(QPrinter::DevicePixel).height());
}

int PrinterSetup::Width() const
{
    RequirePage();
    // The printable area's width, rounded to whole pixels.
    return qRound(printer_->pageRect(QPrinter::DevicePixel).width());
}

int PrinterSetup::Height() const
{
    RequirePage();
    return qRound(printer_->pageRect(QPrinter::DevicePixel).height());
}

int PrinterSetup::HorizontalResolution() const
{
    RequirePage();
    // Both resolutions return the printer's single resolution, which is set to 72 in the
    // constructor.
    return printer_->resolution();
}

int PrinterSetup::VerticalResolution() const
{
    RequirePage();
    return printer_->resolution();
}

} // namespace fw
