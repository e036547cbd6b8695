// Export of the stations and their tracks for GIS tools: KML, GPX and
// GeoJSON (RFC 7946). Each file is written beside its name first and then
// put in its place, so a failed export never leaves half a file.
#pragma once
#include <string>
#include <string_view>

enum class GisFormat { Kml, Gpx, GeoJson };

// "KML", "GPX", "GEOJSON" (any case; "JSON" too); false for another text.
bool GisFormatFromText(std::string_view text, GisFormat& format);
// The file's text for the stations of the position table with a known
// position (the own station included) and the tracks of the track history.
std::string GisExportText(GisFormat format);
// Writes the export to a station file; false (with the reason in error)
// when it could not be written.
bool ExportGis(GisFormat format, const std::string& name, std::string& error);
// Stations and tracks the last export held.
struct GisExportCounts {
  int stations = 0;
  int tracks = 0;
};
GisExportCounts LastGisExportCounts();

// The FILE menu's "Export".
void ExportMenu();
// Registers the script command "export FORMAT FILE".
void RegisterExportCommand();
