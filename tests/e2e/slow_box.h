/*
 * IDs of the slow box's dialog template and of its text control, set after the delay.
 */
#pragma once
#define kSlowBox 100
#define kSlowBoxText 101
