#include "platform/framework/PrinterSetup.h"

#include "platform/framework/Interaction.h"

#include <QPageLayout>
#include <QPrinter>
#include <QPrinterInfo>

namespace fw {

namespace {
constexpr int kResolution = 72;
}

PrinterSetup::PrinterSetup()
{
    // Names only: a full QPrinterInfo opens the printer's device (and its
    // PPD), which QPrinter below does once more anyway.
    if (QPrinterInfo::defaultPrinterName().isEmpty() && QPrinterInfo::availablePrinterNames().isEmpty())
        throw PrinterError("no printer is set up");
    printer_ = std::make_unique<QPrinter>(QPrinter::ScreenResolution);
    printer_->setResolution(kResolution);
}

PrinterSetup::~PrinterSetup() = default;

QPrinter& PrinterSetup::Printer() const { return *printer_; }

bool PrinterSetup::PageSetupDialog() { return Ui().PageSetup(*this); }

bool PrinterSetup::Landscape() const { return printer_->pageLayout().orientation() == QPageLayout::Landscape; }

void PrinterSetup::SetLandscape(bool on)
{
    printer_->setPageOrientation(on ? QPageLayout::Landscape : QPageLayout::Portrait);
}

int PrinterSetup::PageLeft() const { return printer_->paperRect(QPrinter::DevicePixel).left() - printer_->pageRect(QPrinter::DevicePixel).left(); }
int PrinterSetup::PageTop() const { return printer_->paperRect(QPrinter::DevicePixel).top() - printer_->pageRect(QPrinter::DevicePixel).top(); }
int PrinterSetup::PageWidth() const { return qRound(printer_->paperRect(QPrinter::DevicePixel).width()); }
int PrinterSetup::PageHeight() const { return qRound(printer_->paperRect(QPrinter::DevicePixel).height()); }
int PrinterSetup::Width() const { return qRound(printer_->pageRect(QPrinter::DevicePixel).width()); }
int PrinterSetup::Height() const { return qRound(printer_->pageRect(QPrinter::DevicePixel).height()); }
int PrinterSetup::HorizontalResolution() const { return printer_->resolution(); }
int PrinterSetup::VerticalResolution() const { return printer_->resolution(); }

} // namespace fw
