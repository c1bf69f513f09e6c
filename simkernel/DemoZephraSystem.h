// What the demo's Zephra units and HD clients carry for their streaming, upgrade, general,
// security and version pages and for the clients' general options and Vaultis pages.
#pragma once

class CDataSet;

// Edits the rows the demo already has (the Zephra units' HDProperties, BrisaUser and TARN
// records, the Corsa clients' CorsaProperties) and gives the Kivo HD client 4001 its
// CorsaProperties record with the Vaultis component. The two Zephra units offer languages
// that differ in part, as do the first two Corsa clients.
void AddDemoZephraSystemRows(CDataSet& set);
