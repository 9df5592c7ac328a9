/*
 * Declares the one entry point that registers the older catalog's stream classes.
 */
#pragma once
void InitCatalog16Units();
