#pragma once
#include <QString>
#include <memory>
#include <stdexcept>

class QPrinter;

namespace fw {

// The printer's page setup, at 72 pixels per inch. Without an installed
// printer the setup holds a PDF page, which the page-setup dialog sets up all
// the same; until the user has accepted that dialog there is no page to read,
// and reading the setup throws PrinterError.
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

    // The page's orientation, which can be set before there is a page to
    // read: the dialog starts from it.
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
    // Throws PrinterError while there is no page to read.
    void RequirePage() const;

    std::unique_ptr<QPrinter> printer_;
    bool printerInstalled_ = false;
    bool pageChosen_ = false;
};

} // namespace fw
