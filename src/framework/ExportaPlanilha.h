#pragma once

#include <QByteArray>
#include <QString>

class QWidget;

// A list as a spreadsheet file: what the grid shows, as Brazilian
// spreadsheets read a CSV file.
namespace korva::ui {

class DBGrid;

// The grid's shown columns (titles first) and the rows it has read, each cell
// as the grid shows it (display formats, so decimal commas and dd/mm/yyyy
// dates), check columns as "Marcado"/"Desmarcado". UTF-8 with its byte-order
// mark (without it some spreadsheets take the file for another code page),
// ';' between cells, CRLF after each line; a cell holding ';', a quote or a
// line break is quoted, its quotes doubled. A text cell starting as a formula
// would (=, +, -, @) gets a leading apostrophe, so that opening the file never
// runs what someone typed into a registry.
QByteArray planilhaCsv(const DBGrid& grade);

// Asks where to write the list (the file named after `titulo`), reads the
// whole list under the whole-list guard and writes it, replacing the file.
// False when the user cancelled or declined reading the list: nothing is
// written then. A failure to write throws db::Error and leaves no half file.
bool exportaPlanilha(DBGrid& grade, QWidget* pai, const QString& titulo);

} // namespace korva::ui
