#pragma once
// Exports the front document as PDF to a file the user picks, through every export provider that takes the
// format "Adobe PDF". Changes nothing in the document.
void ExportDocumentPdf();
