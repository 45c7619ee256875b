-- The demo products carry their main barcode as a GTIN of the first company, so
-- they save from the product window (its GTIN page asks for a row). Product 1
-- is left without, to show the proposal of the GTIN window.
INSERT INTO korva_ven.produto_ean (sequencial_produto, codigo_empresa, codigo_ean, padrao)
SELECT p.sequencial_produto, 1, p.codigo_barra, '13'
  FROM korva_ven.produto p
 WHERE p.sequencial_produto BETWEEN 2 AND 10
   AND p.codigo_barra IS NOT NULL
ON CONFLICT DO NOTHING;

-- A conservation type, which the product window requires on save.
UPDATE korva_ven.produto SET id_tipo_conservacao = 1 WHERE id_tipo_conservacao IS NULL;
