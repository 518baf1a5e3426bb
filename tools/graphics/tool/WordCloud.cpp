/*
 * Builds, streams, tests and prints the word-cloud record, which is a set of lists and a flag. The
 * functions work on the record they are given and keep no state of their own between calls. One
 * routine both saves and loads, with the stream's mode choosing the direction, so the two layouts
 * cannot drift apart. Colours are UIDs, which mean something only together with a database, so the
 * code that starts a new colour list has to name one.
 */
#include "tools/graphics/tool/WordCloud.h"

#include "common/DocumentHelpers.h"
#include "common/ListStreams.h"
#include "host/base/IPMStream.h"
#include "host/document/IDataBase.h"

// The colour list is bound to a database when it is built; loading later replaces it with a list
// bound to the database passed in.
WordCloudRecord::WordCloudRecord() : colours(GetDataBaseOrFront(nullptr)) {}

// Lists are stored as given and their lengths are not compared: the sample record has three words
// and one point.
WordCloudRecord MakeWordCloudRecord(const K2Vector<WideString>& words, const K2Vector<WideString>& fontNames,
                                    const K2Vector<WideString>& styleNames, const K2Vector<PMReal>& tints,
                                    const K2Vector<PMReal>& rotations, const K2Vector<PMReal>& sizes,
                                    const K2Vector<PMPoint>& points, const UIDList& colours, bool16 open)
{
    WordCloudRecord r;
    r.words = words;
    r.fontNames = fontNames;
    r.styleNames = styleNames;
    r.tints = tints;
    r.rotations = rotations;
    r.sizes = sizes;
    r.points = points;
    r.colours = colours;
    r.open = open;
    return r;
}

// The order of the calls is the stored layout, so moving, adding or dropping one makes records
// already saved read wrongly.
void ReadWriteWordCloudRecord(IPMStream* stream, WordCloudRecord& r, IDataBase* database)
{
    if (!stream) return;
    ReadWriteWideStringList(stream, &r.words);
    ReadWriteWideStringList(stream, &r.fontNames);
    ReadWriteWideStringList(stream, &r.styleNames);
    ReadWriteValueList(stream, &r.tints);
    ReadWriteValueList(stream, &r.rotations);
    ReadWriteValueList(stream, &r.sizes);
    ReadWritePointList(stream, &r.points);
    // The count goes through a local because the same call sends it when writing and overwrites it
    // when reading.
    int32 count = r.colours.Length();
    stream->XferInt32(count);
    if (stream->IsReading()) {
        UIDList read(database);
        // Four bytes a UID: a count the rest of the stream cannot hold is damage, not a list.
        if (stream->GetStreamState() != kStreamStateGood || count < 0 || static_cast<std::uint64_t>(count) > stream->Remaining() / 4) {
            // With 10 bytes left, 10 / 4 gives 2, so a count of 3 ends here before the loop. The
            // colours are left empty and the flag keeps its earlier value.
            stream->SetStreamState(kStreamStateFailure);
            r.colours = read;
            return;
        }
        for (int32 i = 0; i < count; ++i) {
            UID uid;
            stream->XferID(uid);
            read.Append(uid);
        }
        r.colours = read;
    } else {
        for (int32 i = 0; i < count; ++i) {
            UID uid = r.colours.At(i);
            stream->XferID(uid);
        }
    }
    stream->XferBool(r.open);
}

// The flag counts too: a record with no entries but `open` set is not empty. The database of the
// colour list is not looked at.
bool IsEmptyWordCloudRecord(const WordCloudRecord& r)
{
    return r.words.empty() && r.fontNames.empty() && r.styleNames.empty() && r.tints.empty() && r.rotations.empty() &&
           r.sizes.empty() && r.points.empty() && r.colours.IsEmpty() && !r.open;
}

// The UIDs are fixed numbers, not swatches looked up in the database. The flag is set and the
// first word, font, style and tint exist, so the record passes the adornment's test for drawing.
WordCloudRecord MakeSampleWordCloudRecord(IDataBase* database)
{
    UIDList colours(database);
    for (uint32 uid : {100u, 101u, 102u}) colours.Append(UID(uid));
    return MakeWordCloudRecord({WideString("WordList1"), WideString("WordList2"), WideString("WordList3")},
                               {WideString("方正大雅宋_GBK"), WideString("fontnameList2"), WideString("fontnameList3")},
                               {WideString("Regular"), WideString("StylenameList2"), WideString("StylenameList3")},
                               {1.0, 2.0, 3.0}, {0.0, 5.0, 6.0}, {14.0, 15.0, 16.0}, {PMPoint(0.0, 0.0)}, colours, kTrue);
}

PMString WordCloudRecordText(const WordCloudRecord& r)
{
    PMString text;
    // Taking the value as a callable lets strings, numbers and points share one label and line
    // ending.
    auto line = [&](const char* label, auto append) {
        text.Append(std::string_view(label));
        append();
        text.Append('\r');
    };
    for (const WideString& w : r.words) line("WordList: ", [&] { text.Append(PMString(w)); });
    for (const WideString& w : r.fontNames) line("fontnameList: ", [&] { text.Append(PMString(w)); });
    for (const WideString& w : r.styleNames) line("StylenameList: ", [&] { text.Append(PMString(w)); });
    for (const PMReal& v : r.tints) line("TintList: ", [&] { text.AppendNumber(ToDouble(v), -1); });
    for (const PMReal& v : r.sizes) line("SizeList: ", [&] { text.AppendNumber(ToDouble(v), -1); });
    for (UID u : r.colours) line("Colorlist: ", [&] { text.AppendNumber(static_cast<int32>(u.Get())); });
    for (const PMReal& v : r.rotations) line("RotaList: ", [&] { text.AppendNumber(ToDouble(v), -1); });
    for (const PMPoint& p : r.points) {
        line("ptlist: (", [&] {
            text.AppendNumber(ToDouble(p.X()), -1);
            text.Append(',');
            text.AppendNumber(ToDouble(p.Y()), -1);
            text.Append(')');
        });
    }
    // This line is written even for an empty record, so the text always has at least one line.
    line("WordCloudOpen: ", [&] { text.AppendNumber(r.open ? 1 : 0); });
    return text;
}

