/*
 * IDs the late window uses: its dialog template and the command opening it.
 */
#pragma once
#define kLateDialog 100
#define kOpenLateDialog 101
