#pragma once

class ICodeEditors;

// Offers, one by one, the documents that copies of the program which stopped without saving
// left in the journal: each is restored into an editor (as unsaved changes) or discarded, and
// in both cases it is not offered again. Copies still running keep theirs.
void OfferRecoveredDocuments(ICodeEditors& aEditors);
