#include "shop/shop_program.h"
#include "shops/grocer/grocer_shop.h"

int main(int argc, char** argv) { return minaton::RunShop(argc, argv, minaton::GrocerShop()); }
