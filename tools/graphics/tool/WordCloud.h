#pragma once
// The word-cloud record on page items: words with their fonts, styles, tints, rotations and sizes, placement
// points, colour UIDs and an open flag; the command that writes one record onto page items; the adornment
// that paints a record; the test panel that writes a sample record and shows one.
#include "host/base/K2Vector.h"
#include "host/base/PMPoint.h"
#include "host/base/PMString.h"
#include "host/base/UIDRef.h"
#include "host/base/WideString.h"
#include "host/core/IPMUnknown.h"
#include "common/ids/GalleywareID.h"

class IDataBase;
class IPMStream;

struct WordCloudRecord {
    K2Vector<WideString> words;
    K2Vector<WideString> fontNames;
    K2Vector<WideString> styleNames;
    K2Vector<PMReal> tints;
    K2Vector<PMReal> rotations;
    K2Vector<PMReal> sizes;
    K2Vector<PMPoint> points;
    UIDList colours;
    bool16 open = kFalse;

    // Every list empty, the colour list bound to the front document's database, the flag false.
    WordCloudRecord();
    friend bool operator==(const WordCloudRecord&, const WordCloudRecord&) = default;
};

WordCloudRecord MakeWordCloudRecord(const K2Vector<WideString>& words, const K2Vector<WideString>& fontNames,
                                    const K2Vector<WideString>& styleNames, const K2Vector<PMReal>& tints,
                                    const K2Vector<PMReal>& rotations, const K2Vector<PMReal>& sizes,
                                    const K2Vector<PMPoint>& points, const UIDList& colours, bool16 open);
// Streams the record in both directions: the three string lists, the tint, rotation and size lists, the
// points, the colour UIDs (count and UIDs; read into `database`), the flag. A damaged count fails the stream.
void ReadWriteWordCloudRecord(IPMStream* stream, WordCloudRecord& record, IDataBase* database);

// True for a record with every list empty and the flag false (what an item holds before one is written).
bool IsEmptyWordCloudRecord(const WordCloudRecord& record);
// The sample record of the test panel, its colours bound to `database`.
WordCloudRecord MakeSampleWordCloudRecord(IDataBase* database);
// The text the test panel shows for a record: one line per list entry, each ending in a return.
PMString WordCloudRecordText(const WordCloudRecord& record);

class ISignalMgr;
// The responder's answer to the page-item signal: an item carrying a word-cloud record gets the word-cloud
// adornment (or, having it, is drawn again).
void EnsureWordCloudAdornment(ISignalMgr* signalMgr);

class IWordCloudData : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IWORDCLOUDDATA;
    // Replaces the held record with a copy of `record`.
    virtual void SetRecord(const WordCloudRecord& record) = 0;
    virtual const WordCloudRecord& GetRecord() const = 0;
};
