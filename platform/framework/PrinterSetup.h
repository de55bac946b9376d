#pragma once
#include <QString>
#include <memory>
#include <stdexcept>

class QPrinter;

namespace fw {

// The printer's page setup, at 72 pixels per inch. Reading it throws
// PrinterError when the machine has no usable printer.
class PrinterError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class PrinterSetup {
public:
    PrinterSetup();
    ~PrinterSetup();

    // Shows the page-setup dialog (through the interaction seam); true when
    // the user accepts it.
    bool PageSetupDialog();

    bool Landscape() const;
    void SetLandscape(bool on);
    // Page rectangle relative to the printable area's origin.
    int PageLeft() const;
    int PageTop() const;
    int PageWidth() const;
    int PageHeight() const;
    // Printable area.
    int Width() const;
    int Height() const;
    int HorizontalResolution() const;
    int VerticalResolution() const;

    QPrinter& Printer() const;

private:
    std::unique_ptr<QPrinter> printer_;
};

} // namespace fw
